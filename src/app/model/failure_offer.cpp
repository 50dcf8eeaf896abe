/*
 * Maps a failed command's status to the message and question a window shows, and builds the
 * arguments for starting the program again. The remedy found for the status decides the offer; the
 * failure's own text always comes first in the message.
 */
#include "app/model/failure_offer.h"

#include "job/failure_remedy.h"
#include "job/font_job.h"

FailureOffer OfferAfterFailure(const Status& failure, bool canRestartElevated) {
    FailureOffer offer;
    offer.message = WindowMessage{failure.message(), ERROR_CAPTION, MessageKind::kError};
    switch (RemedyFor(failure)) {
        // Breaking out here leaves kind at kNone and the message without a question, the same
        // result as for a failure with no remedy.
        case FailureRemedy::kRunAsAdministrator:
            // Restarted with the same rights it would fail the same way.
            if (!canRestartElevated) break;
            offer.kind = FailureOfferKind::kRestartAsAdministrator;
            offer.message.strText += std::string("\r\n\r\n") + NEEDS_ADMINISTRATOR_TEXT + "\r\n" +
                                     SECURITY_SOFTWARE_TEXT + "\r\n" +
                                     RESTART_AS_ADMINISTRATOR_QUESTION;
            break;
        case FailureRemedy::kCloseTheGame:
            offer.kind = FailureOfferKind::kTryAgain;
            offer.message.strText += std::string("\r\n\r\n") + TRY_AGAIN_QUESTION;
            break;
        case FailureRemedy::kNone:
            break;
    }
    return offer;
}

WindowMessage ElevationRefusedMessage() {
    return WindowMessage{ELEVATION_REFUSED_TEXT, NOTICE_CAPTION, MessageKind::kNotice};
}

WindowMessage ElevationFailedMessage(const std::string& reason) {
    std::string text = ELEVATION_FAILED_TEXT;
    // An empty reason adds no brackets, so the text never ends in an empty pair.
    if (!reason.empty()) text += "（" + reason + "）";
    return WindowMessage{text, ERROR_CAPTION, MessageKind::kError};
}

// Option and value are separate elements and nothing is quoted here, so a folder with spaces stays
// one element; joining them into a command line needs quoting.
std::vector<std::string> RelaunchArguments(const WindowSettings& settings,
                                           const std::string& chosenFace) {
    // The folder as the player gave it: messages in the new window show it so too.
    std::vector<std::string> arguments{"--game", settings.strGameFolder};
    if (settings.strForumUrl != DEFAULT_FORUM_URL) {
        arguments.push_back("--forum");
        arguments.push_back(settings.strForumUrl);
    }
    // A face chosen since the start wins over the one in the settings; when both are empty, --face
    // is left out altogether.
    const std::string& face = chosenFace.empty() ? settings.strFaceName : chosenFace;
    if (!face.empty()) {
        arguments.push_back("--face");
        arguments.push_back(face);
    }
    return arguments;
}
