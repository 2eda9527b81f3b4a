// Reading the picture file a command works on.
#pragma once

#include <QImage>

#include <string>

// Reads a PNG, JPEG or BMP file into Picture, as RGB32. On failure Error names
// the file and the reader's reason.
bool ReadPicture(const std::string& Path, QImage& Picture, std::string& Error);
