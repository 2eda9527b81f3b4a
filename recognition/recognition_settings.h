// The recogniser as the settings and the data folder's masks configure it, the
// same for the window and zarbix-cli.
#pragma once

#include "graphics/graphics.h"
#include "recognition/mask_maker.h"
#include "recognition/recognition.h"
#include "settings/options.h"

// Both sets of masks and the gem and skull pictures of Graphics, and the
// recog section's limits and rectangles; the mask background is black.
void ConfigureRecognition(TzbxRecognition& Recognition, const TzbxOptions& Options,
                          const TzbxGraphics& Graphics);

// What the mask maker needs to teach the set Use: the recog section's
// rectangles and that set's limits, the set's present masks in Graphics, and
// its gem and skull pictures.
TTeachInput TeachInputFor(const TzbxOptions& Options, const TzbxGraphics& Graphics, TMaskUse Use);
