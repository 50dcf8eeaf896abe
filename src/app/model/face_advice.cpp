/*
 * Appends the install advice only when a failure is both kNotFound and worded as a missing font.
 */
#include "app/model/face_advice.h"

#include "font/typeface/face_lookup.h"

std::string WithInstallAdvice(const Status& status) {
    std::string message = status.message();
    if (status.kind() == ErrorKind::kNotFound && message.find("找不到字体：") != std::string::npos)
        message += std::string("。") + InstallFaceAdvice() + "。";
    return message;
}
