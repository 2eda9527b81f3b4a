// Puts what the mask maker learnt into the data folder, all of it or nothing.
#pragma once

#include "recognition/mask_maker.h"
#include "settings/paths.h"

#include <functional>
#include <string>

// Writes both taught sets of masks and their limits into the user folder of
// Paths, which is created when missing:
// 1. Everything is written first under temporary names beside the files it
//    replaces: each made mask of either set, a copy of the mask it replaces
//    (its name plus ".bak"; only a mask of the user folder is copied, a
//    shipped one stays where it is), and config.ini (the user's, or a copy of
//    the shipped one) with gem_limit, count_limit, likeness_limit and their
//    found_ twins of section recog set and every other line kept.
// 2. Then the copies, the masks and config.ini are renamed into place.
// A failure in step 1 (a folder that cannot be written, a full disk) changes
// nothing. A failed rename in step 2 puts back every file already replaced,
// older copies included, so the folder never mixes old and new masks and
// keeps the copies it had. Error names the file and the reason.
// BeforeRename, when bound, is asked before each rename of step 2 and may fail
// it, so that tests can break the write half-way.
bool InstallTaughtMasks(const TDataPaths& Paths, const TTaughtMasks& Taught, std::string& Error,
                        const std::function<bool(const std::string& Target)>& BeforeRename = {});

// A mask as its file holds it: a 24-bit BMP.
std::string EncodeMask(const QImage& Mask);
