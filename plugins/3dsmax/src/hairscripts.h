// The host scripts run around an export when hair is exported: the first turns every hair and
// fur modifier into temporary spline shapes carrying the hair's thickness and colours in the
// custom attribute orbenza_hair_and_fur_data; the second deletes those shapes again.
#pragma once

// Standard library
#include <string>
#include <vector>

extern const std::wstring HairToCurvesScript;
extern const std::wstring DeleteCurvesScript;
// Read-only: the names of the nodes with a hair and fur modifier for which no temporary hair shape
// exists, each followed by a line feed, as the script's value.
extern const std::wstring MissingHairShapesScript;

// Runs one script text in the host with quiet errors off and the logging of quiet errors on.
// False when the script failed; the host has then shown the error in its listener. The export
// goes on either way.
bool RunHostScript(const std::wstring& text);

// After a failed hair script: the nodes whose hair has no temporary shape, in the host's order
// (the one whose conversion failed and those the script did not reach). Empty when the host
// cannot tell.
std::vector<std::wstring> NodesWithoutHairShapes();
