/*
 * Carries the settings and the loaded pictures into the recogniser and into the mask maker's
 * input. Both functions draw on the same options and pictures, so teaching starts from the values
 * that reading uses. The recogniser keeps what was last assigned to it, so changed limits need
 * another ConfigureRecognition call.
 */
#include "recognition/recognition_settings.h"

void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TzbxGraphics& Graphics) {
    Recognition.Masks = MasksOf(Graphics);
    Recognition.FoundMasks = MasksOf(Graphics, muFound);
    Recognition.Likeness.SetArt(KindArtOf(Graphics));
    Recognition.FoundGemLimit = Options.FoundGemLimit;
    Recognition.FoundCountLimit = Options.FoundCountLimit;
    Recognition.FoundLikenessLimit = Options.FoundLikenessLimit;
    Recognition.MaskBackground = 0;
    Recognition.CountLimit = Options.CountLimit;
    Recognition.CountRect = Options.CountRect;
    Recognition.GemLimit = Options.GemLimit;
    Recognition.GemRect = Options.GemRect;
    Recognition.LikenessLimit = Options.LikenessLimit;
}

TTeachInput TeachInputFor(const TzbxOptions& Options, const TzbxGraphics& Graphics, TMaskUse Use) {
    const bool found = Use == muFound;
    // The values go in by position, so their order must follow TTeachInput; both sets share the
    // rectangles.
    TTeachInput input{Options.GemRect,
                      Options.CountRect,
                      found ? Options.FoundGemLimit : Options.GemLimit,
                      found ? Options.FoundCountLimit : Options.CountLimit,
                      MasksOf(Graphics, Use),
                      found};
    input.LikenessLimit = found ? Options.FoundLikenessLimit : Options.LikenessLimit;
    input.Art = KindArtOf(Graphics);
    return input;
}
