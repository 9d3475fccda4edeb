// The host scripts run around an export when hair is exported: the first turns every hair and
// fur modifier into temporary spline shapes carrying the hair's thickness and colours in the
// custom attribute orbenza_hair_and_fur_data; the second deletes those shapes again.
#pragma once

// Standard library
#include <string>

extern const std::wstring HairToCurvesScript;
extern const std::wstring DeleteCurvesScript;

// Runs one script text in the host with quiet errors off and the logging of quiet errors on.
// The host's answer is not looked at: the export goes on whatever the script does.
void RunHostScript(const std::wstring& text);
