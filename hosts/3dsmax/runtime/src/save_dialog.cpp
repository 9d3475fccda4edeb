// The save dialog.
#include "save_dialog.h"

#include "core_interface.h"
#include "path_separator.h"

namespace hostrt {

// Answers a save request from a queue instead of showing a window. Show logs what the caller
// passed in, takes the next answer and writes the chosen path back. An empty queue and a queued
// nullopt both count as a cancel.
bool SaveDialog::Show(HWND parent, const MSTR& title, MSTR& filename, MSTR& initialDir, FilterList& filters) {
  SaveDialogCall call;
  call.parent = parent;
  call.title = title.data();
  call.filename = filename.data();
  call.initialDir = initialDir.data();
  // The first null descriptor ends the filter list.
  for (unsigned int i = 0; filters.GetFilterDescriptor(i) != nullptr; ++i) {
    const MCHAR* pattern = filters.GetFilterExtension(i);
    call.filters.emplace_back(filters.GetFilterDescriptor(i), pattern != nullptr ? pattern : L"");
  }
  std::optional<std::wstring> answer;
  if (!answers_.empty()) {
    answer = answers_.front();
    answers_.pop_front();
  }
  call.accepted = answer.has_value();
  // Recorded before filename and initialDir are overwritten, and for cancelled calls too.
  calls_.push_back(call);
  if (!answer) return false;
  filename = answer->c_str();
  // On Windows "C:\out\a.png" gives the folder "C:\out"; a bare file name gives an empty one.
  std::size_t slash = answer->find_last_of(hostrt::kPathSeparators);
  initialDir = slash == std::wstring::npos ? L"" : answer->substr(0, slash).c_str();
  return true;
}

void SaveDialog::Reset() {
  answers_.clear();
  calls_.clear();
}

void QueueSaveDialogAnswer(const std::wstring& path) { CoreInterface::Instance().SaveAs().QueueAnswer(path); }
void QueueSaveDialogCancel() { CoreInterface::Instance().SaveAs().QueueAnswer(std::nullopt); }
const std::vector<SaveDialogCall>& SaveDialogCalls() { return CoreInterface::Instance().SaveAs().Calls(); }

}  // namespace hostrt
