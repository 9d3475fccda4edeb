/*
 * Runs a modal dialog to its end, with the current user agent acting as the user. DialogBoxParamW
 * finds the template, and a DialogRunner builds the windows from it, runs the procedure and
 * removes the windows again. Run sends WM_INITDIALOG, then alternates between a step of the user
 * and the delivery of posted messages until EndDialog has marked the dialog. The dialog is looked
 * up by handle before each use, since its procedure may have changed or removed it. The result is
 * the one given to EndDialog, or -1 on failure.
 */
#include "ui_dialog_runner.h"

#include <cwctype>
#include <string>

#include "ui_message_queue.h"
#include "ui_resource_registry.h"
#include "ui_user_agent.h"
#include "ui_window_table.h"

namespace qelui {

namespace {

// The screen assumed when a DS_CENTER dialog is placed.
constexpr LONG kScreenWidth = 1920;
constexpr LONG kScreenHeight = 1080;

// Dialog units to pixels for the usual 8-point dialog font (6 by 13 pixels per character).
LONG UnitsToPixelsX(short units) { return static_cast<LONG>(units) * 6 / 4; }
// Multiplies before dividing, because 13 / 8 alone would be 1. Fractions are cut off: 50 units
// give 650 / 8 = 81 pixels.
LONG UnitsToPixelsY(short units) { return static_cast<LONG>(units) * 13 / 8; }

bool SameName(const wchar_t* a, const wchar_t* b) {
  for (; *a != L'\0' && *b != L'\0'; ++a, ++b) {
    if (std::towupper(*a) != std::towupper(*b)) return false;
  }
  // True only if both names ended together; "About" against "AboutBox" stops with a terminator
  // facing a B.
  return *a == *b;
}

}  // namespace

DialogRunner::DialogRunner(const DialogTemplate& dialogTemplate, const DialogInfo& info, DLGPROC procedure)
    : template_(dialogTemplate), info_(info), previousFocus_(Windows().focus()) {
  Build(procedure);
}

// Destroys the dialog first, so that the lookup finds the earlier focus window only if it still
// exists.
DialogRunner::~DialogRunner() {
  Windows().Destroy(info_.dialog);
  if (Windows().Find(previousFocus_) != nullptr) Windows().set_focus(previousFocus_);
}

void DialogRunner::Build(DLGPROC procedure) {
  Window& dialog = Windows().Create(WindowKind::Dialog, info_.owner);
  // The handle is null until here, and the other methods find the dialog through it.
  info_.dialog = dialog.handle;
  dialog.module = info_.module;
  dialog.className = L"#32770";
  dialog.text = template_.caption != nullptr ? template_.caption : L"";
  dialog.style = template_.style;
  dialog.exStyle = template_.exStyle;
  dialog.procedure = procedure;
  const LONG width = UnitsToPixelsX(template_.cx);
  const LONG height = UnitsToPixelsY(template_.cy);
  // Only the left and top are used. Without centring or an owner, the template's position counts
  // from the screen's corner.
  RECT origin{0, 0, 0, 0};
  if ((template_.style & DS_CENTER) != 0) {
    // A dialog 200 units wide has 300 pixels, so its left edge starts from (1920 - 300) / 2 = 810.
    origin = {(kScreenWidth - width) / 2, (kScreenHeight - height) / 2, 0, 0};
  } else if (const Window* owner = Windows().Find(info_.owner)) {
    origin = owner->rect;
  }
  dialog.rect = {origin.left + UnitsToPixelsX(template_.x), origin.top + UnitsToPixelsY(template_.y),
                 origin.left + UnitsToPixelsX(template_.x) + width, origin.top + UnitsToPixelsY(template_.y) + height};
  const HWND handle = dialog.handle;
  for (std::size_t i = 0; i < template_.controlCount; ++i) {
    const ControlTemplate& item = template_.controls[i];
    const std::wstring className = item.className != nullptr ? item.className : L"";
    Window& control = Windows().Create(KindOfClass(className), handle);
    control.module = info_.module;
    control.className = className;
    control.text = item.text != nullptr ? item.text : L"";
    control.id = item.id;
    control.style = item.style;
    control.exStyle = item.exStyle;
    // Derived from the style, because the flag and WS_DISABLED must agree from the start.
    control.enabled = (item.style & WS_DISABLED) == 0;
    // Relative to the dialog; GetWindowRect adds the dialog's corner.
    control.rect = {UnitsToPixelsX(item.x), UnitsToPixelsY(item.y), UnitsToPixelsX(item.x) + UnitsToPixelsX(item.cx),
                    UnitsToPixelsY(item.y) + UnitsToPixelsY(item.cy)};
  }
}

// Takes the first child, in the dialog's order, that is enabled, visible and has WS_TABSTOP; null
// if there is none.
HWND DialogRunner::FirstTabStop() const {
  const Window* dialog = Windows().Find(info_.dialog);
  if (dialog == nullptr) return nullptr;
  for (const HWND child : dialog->children) {
    const Window* control = Windows().Find(child);
    if (control != nullptr && control->enabled && (control->style & WS_TABSTOP) != 0 &&
        (control->style & WS_VISIBLE) != 0) {
      return child;
    }
  }
  return nullptr;
}

bool DialogRunner::Ended() const {
  const Window* dialog = Windows().Find(info_.dialog);
  // A dialog that no longer exists counts as ended, which stops the loop in Run.
  return dialog == nullptr || dialog->ended;
}

void DialogRunner::DeliverPosted() {
  PostedMessages().DeliverAll([this] { return Ended(); });
}

void DialogRunner::PressEscape() {
  const HWND cancel = GetDlgItem(info_.dialog, IDCANCEL);
  // A dialog without a cancel button still gets the command, with a null handle in lParam.
  Dispatch(info_.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
}

INT_PTR DialogRunner::Run(LPARAM parameter) {
  const HWND focus = FirstTabStop();
  // A procedure that returns TRUE leaves the focus to the runner; FALSE means that it has dealt
  // with the focus itself. No focus is set if it has already ended the dialog.
  if (Dispatch(info_.dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(focus), parameter) != FALSE && focus != nullptr &&
      !Ended()) {
    Windows().set_focus(focus);
  }
  // Messages posted during WM_INITDIALOG are handled before the user sees the dialog, and one of
  // them may end it.
  DeliverPosted();
  UserAgent& user = CurrentUser();
  if (!Ended()) user.DialogShown(info_);
  bool escaped = false;
  DWORD failure = ERROR_SUCCESS;
  while (!Ended()) {
    const StepResult step = user.NextStep(info_);
    if (step == StepResult::Failed) {
      failure = ERROR_CONTROL_ID_NOT_FOUND;
      break;
    }
    // The first time the user has no step left, Escape is pressed for them; the second time the
    // dialog is given up. The mark is not reset by steps in between.
    if (step == StepResult::NoneLeft) {
      if (escaped) {
        // The procedure ignores Escape and the user has nothing else to do: give up rather than wait.
        failure = ERROR_CANCELLED;
        break;
      }
      escaped = true;
      PressEscape();
    }
    DeliverPosted();
  }
  // Looked up again, since the window may have been removed meanwhile. In that case neither
  // WM_DESTROY nor DialogEnded follows.
  const Window* dialog = Windows().Find(info_.dialog);
  if (dialog == nullptr) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  // Fixed before WM_DESTROY is sent, so a late EndDialog in that handler no longer changes the
  // outcome.
  const INT_PTR result = failure != ERROR_SUCCESS ? -1 : dialog->result;
  Dispatch(info_.dialog, WM_DESTROY, 0, 0);
  user.DialogEnded(info_, result);
  // Set last, because the WM_DESTROY handler and the user agent could overwrite the error.
  if (failure != ERROR_SUCCESS) SetLastError(failure);
  return result;
}

}  // namespace qelui

INT_PTR WINAPI DialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC procedure, LPARAM parameter) {
  if (procedure == nullptr || name == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return -1;
  }
  const qelui::ResourceTable* table = qelui::FindResources(instance);
  if (table == nullptr || table->dialogCount == 0) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return -1;
  }
  // A name made by MAKEINTRESOURCE is a 16-bit number in place of a pointer and must not be read
  // as text.
  const bool numbered = IS_INTRESOURCE(name);
  const WORD id = numbered ? static_cast<WORD>(reinterpret_cast<ULONG_PTR>(name)) : 0;
  const qelui::DialogTemplate* found =
      qelui::BestLanguage(table->dialogs, table->dialogCount, [&](const qelui::DialogTemplate& dialog) {
        // A number matches only dialogs without a name, and a text only those with one, ignoring
        // case.
        return numbered ? dialog.name == nullptr && dialog.id == id
                        : dialog.name != nullptr && qelui::SameName(dialog.name, name);
      });
  if (found == nullptr) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return -1;
  }
  // The dialog's handle is null until Build fills it in. The name comes from the table, not from
  // the caller's spelling.
  const qelui::DialogInfo info{nullptr, owner, instance, numbered ? id : 0, numbered ? nullptr : found->name};
  qelui::DialogRunner runner(*found, info, procedure);
  return runner.Run(parameter);
}
