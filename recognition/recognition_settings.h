// The recogniser as the settings and the data folder's masks configure it, the
// same for the window and zarbix-cli.
#pragma once

#include "recognition/recognition.h"
#include "settings/options.h"

// Masks and the recog section's limits and rectangles; the mask background is
// black.
void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TMaskSet& Masks);
