#include "recognition/recognition_settings.h"

void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TMaskSet& Masks) {
    Recognition.Masks = Masks;
    Recognition.MaskBackground = 0;
    Recognition.CountLimit = Options.CountLimit;
    Recognition.CountRect = Options.CountRect;
    Recognition.GemLimit = Options.GemLimit;
    Recognition.GemRect = Options.GemRect;
}
