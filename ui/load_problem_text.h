// A load problem worded in the window's language.
#pragma once

#include "settings/load_problem.h"

#include <QString>

// The problem's line for the capture note: the file and key as the file names
// them, what was wrong and what is used instead. What is wrong with a
// replaced picture comes from its reader and stays as it says it.
QString LoadProblemText(const TLoadProblem& Problem);
