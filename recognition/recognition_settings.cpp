#include "recognition/recognition_settings.h"

void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TMaskSet& Masks, const TMaskSet& FoundMasks) {
    Recognition.Masks = Masks;
    Recognition.FoundMasks = FoundMasks;
    Recognition.FoundGemLimit = Options.FoundGemLimit;
    Recognition.FoundCountLimit = Options.FoundCountLimit;
    Recognition.MaskBackground = 0;
    Recognition.CountLimit = Options.CountLimit;
    Recognition.CountRect = Options.CountRect;
    Recognition.GemLimit = Options.GemLimit;
    Recognition.GemRect = Options.GemRect;
}

TTeachInput TeachInputFor(const TzbxOptions& Options, const TMaskSet& Masks, TMaskUse Use) {
    const bool found = Use == muFound;
    return {Options.GemRect,
            Options.CountRect,
            found ? Options.FoundGemLimit : Options.GemLimit,
            found ? Options.FoundCountLimit : Options.CountLimit,
            Masks,
            found};
}
