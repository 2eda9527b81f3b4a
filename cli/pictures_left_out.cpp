// The picture commands of a zarbix-cli built without Qt: each says that this
// build leaves it out and fails, so that a script sees the missing command.
#include "cli/commands.h"

#include <cstdio>

namespace {

int LeftOut(const char* Command) {
    std::fprintf(stderr,
                 "zarbix-cli %s: this build leaves out the picture commands (render, locate, "
                 "recognize, teach): it was built without Qt (ZARBIX_QT=OFF); only analyze "
                 "works\n",
                 Command);
    return ExitFailure;
}

} // namespace

int RunRender(const TArgs&) {
    return LeftOut("render");
}
int RunLocate(const TArgs&) {
    return LeftOut("locate");
}
int RunRecognize(const TArgs&) {
    return LeftOut("recognize");
}
int RunTeach(const TArgs&) {
    return LeftOut("teach");
}
