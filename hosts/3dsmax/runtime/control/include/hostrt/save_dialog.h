// Answering the host's save dialog and observing how it was called.
#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hostrt {

struct SaveDialogCall {
  HWND parent = nullptr;
  std::wstring title;
  std::wstring filename;                                       // as passed in
  std::wstring initialDir;                                     // as passed in
  std::vector<std::pair<std::wstring, std::wstring>> filters;  // description, pattern
  bool accepted = false;
};

// The next dialog returns path (its folder becomes the initial folder).
void QueueSaveDialogAnswer(const std::wstring& path);
// The next dialog is cancelled. With no answer queued a dialog is cancelled too.
void QueueSaveDialogCancel();
const std::vector<SaveDialogCall>& SaveDialogCalls();

}  // namespace hostrt
