// A fixture for tests that read board pictures with what the program ships:
// the data folder's pictures and masks, and the recog section's defaults.
#pragma once

#include "graphics/graphics.h"
#include "recognition/recognition.h"
#include "recognition/recognition_settings.h"
#include "settings/options.h"
#include "tests/support/board_picture.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <string>

class ShippedRecognitionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Graphics = new TzbxGraphics(ZARBIX_SOURCE_DIR "/data/",
                                    [](const std::string& Message) { LoadError = Message; });
    }
    static void TearDownTestSuite() {
        delete Graphics;
        Graphics = nullptr;
    }
    void SetUp() override {
        ASSERT_EQ(LoadError, "");
        // The defaults of the recog section: a settings file that does not exist.
        TzbxOptions options(testing::TempDir() + "no-such-config.ini");
        options.Load();
        ConfigureRecognition(Recog, options, *Graphics);
    }

    // Our board picture: the recognition area BoardMargin pixels in.
    static QImage BoardPicture(const TBoardCells& Cells) { return DrawnBoard(*Graphics, Cells); }

    static inline TzbxGraphics* Graphics = nullptr;
    static inline std::string LoadError;
    TzbxRecognition Recog;
};
