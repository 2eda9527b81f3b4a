/*
 * Words one load problem as a single English line without a line break, with the problem's kind
 * deciding which of its fields are read.
 */
#include "settings/load_problem.h"

std::string DescribeLoadProblem(const TLoadProblem& Problem) {
    // Value arrives already quoted from KeyProblem, so no quotes are added here; the trailing
    // space lets each case append its verb.
    const std::string key =
        Problem.Path + ": [" + Problem.Section + "] " + Problem.Key + "=" + Problem.Value + " ";
    const std::string used = "; " + std::to_string(Problem.Used) + " used";
    switch (Problem.Kind) {
    case TLoadProblemKind::SettingsUnreadable:
        return Problem.Path + ": cannot be read as a settings file; every setting at its default";
    case TLoadProblemKind::SettingsTooLarge:
        return Problem.Path + ": larger than " + std::to_string(Problem.Max) +
               " KiB, too large for a settings file; every setting at its default";
    case TLoadProblemKind::NotAnInteger:
        return key + "is not an integer" + used;
    case TLoadProblemKind::OutOfRange:
        return key + "lies outside " + std::to_string(Problem.Min) + ".." +
               std::to_string(Problem.Max) + used;
    case TLoadProblemKind::NotASwitch:
        // Used is 0 here even where the key's default is 1, since ReadSwitch turns such a value
        // off.
        return key + "is neither 0 nor 1" + used;
    case TLoadProblemKind::FileReplaced:
        return "Cannot load " + Problem.Path + ": " + Problem.Detail + "; using " +
               Problem.Replacement;
    }
    // Reached only by a Kind outside the enumerators.
    return {};
}
