/*
 * Maps job steps to the names shown to the player and to their place in a run.
 */
#include "job/job_step.h"

const char* JobStepName(JobStep step) {
    switch (step) {
        case JobStep::kCharacterSet:
            return "写入字符表";
        case JobStep::kOpenIndex:
            return "读取数据文件索引";
        case JobStep::kExtract:
            return "取出字库";
        case JobStep::kBackup:
            return "备份原字库";
        case JobStep::kSplit:
            return "解开字库";
        case JobStep::kRender:
            return "绘制字形";
        case JobStep::kImportSheets:
            return "换上导入的字形表";
        case JobStep::kPackTextures:
            return "换上字体包的纹理";
        case JobStep::kRewrite:
            return "写入游戏数据";
        default:
            return "";
    }
}

int JobStepOrdinal(JobStep step) {
    if (step == JobStep::kImportSheets || step == JobStep::kPackTextures)
        return JobStepOrdinal(JobStep::kRender);
    return step > JobStep::kPackTextures ? int(step) - 1 : int(step) + 1;
}
