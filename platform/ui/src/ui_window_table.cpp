/*
 * Owns every dialog and control and hands them out by handle. Create makes the entry and links a
 * control to its parent, Find resolves a handle, and Destroy undoes both for a whole subtree.
 * Callers should keep handles and look them up again, since a Window pointer dies with its entry.
 */
#include "ui_window_table.h"

#include <algorithm>
#include <cwctype>

namespace qelui {

namespace {

WindowTable window_table;

bool SameClass(const std::wstring& a, const wchar_t* b) {
  std::size_t i = 0;
  for (; i < a.size() && b[i] != L'\0'; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  return i == a.size() && b[i] == L'\0';
}

}  // namespace

WindowKind KindOfClass(const std::wstring& className) {
  if (SameClass(className, L"Button")) return WindowKind::Button;
  if (SameClass(className, L"Static")) return WindowKind::Static;
  if (SameClass(className, L"Edit")) return WindowKind::Edit;
  if (SameClass(className, L"msctls_trackbar32")) return WindowKind::TrackBar;
  if (SameClass(className, L"#32770")) return WindowKind::Dialog;
  return WindowKind::Other;
}

WindowTable& Windows() { return window_table; }

Window& WindowTable::Create(WindowKind kind, HWND parent) {
  auto window = std::make_unique<Window>();
  window->handle = reinterpret_cast<HWND>(nextHandle_);
  // Clear does not reset this counter, so an old handle finds nothing instead of a newer window.
  nextHandle_ += 0x10;
  window->kind = kind;
  window->parent = parent;
  Window& created = *window;
  windows_.emplace(created.handle, std::move(window));
  // A dialog's parent is its owner, which does not list it, so destroying the owner leaves the
  // dialog alive.
  if (kind != WindowKind::Dialog) {
    if (Window* owner = Find(parent)) owner->children.push_back(created.handle);
  }
  return created;
}

Window* WindowTable::Find(HWND handle) {
  const auto it = windows_.find(handle);
  return it == windows_.end() ? nullptr : it->second.get();
}

void WindowTable::Destroy(HWND handle) {
  const auto it = windows_.find(handle);
  if (it == windows_.end()) return;
  // Copied because the erase below frees the window. With the parent gone first, a child's own
  // Destroy finds no sibling list to edit.
  const std::vector<HWND> children = it->second->children;
  const HWND parent = it->second->parent;
  windows_.erase(it);
  for (const HWND child : children) Destroy(child);
  if (Window* owner = Find(parent)) {
    auto& siblings = owner->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  }
  if (focus_ == handle) focus_ = nullptr;
}

void WindowTable::Clear() {
  windows_.clear();
  focus_ = nullptr;
}

}  // namespace qelui
