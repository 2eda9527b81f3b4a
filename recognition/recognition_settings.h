// The recogniser as the settings and the data folder's masks configure it, the
// same for the window and zarbix-cli.
#pragma once

#include "recognition/mask_maker.h"
#include "recognition/recognition.h"
#include "settings/options.h"

// Both sets of masks and the recog section's limits and rectangles; the mask
// background is black.
void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TMaskSet& Masks, const TMaskSet& FoundMasks);

// What the mask maker needs to teach the set Use: the recog section's
// rectangles and that set's limits, and the set's present masks.
TTeachInput TeachInputFor(const TzbxOptions& Options, const TMaskSet& Masks, TMaskUse Use);
