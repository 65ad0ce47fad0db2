/*
 * Asks the user's questions with modal dialogs from the resource script. Each ask method keeps its
 * state in a local variable and passes the address to DialogBoxParamW. The dialog's procedure
 * stores that address in the window on WM_INITDIALOG, then fills the state in as commands arrive.
 * Since the call returns only once the dialog has ended, the local outlives every use of the
 * pointer, and the method reads its answer from it afterwards. ControlText and SetControlText
 * convert between the UTF-8 of the program and the wide text of the controls.
 */
#include "win32/win32_prompts.h"

#include <string>

#include "platform/native_path.h"
#include "win32/resource_ids.h"

namespace pixolan {

namespace {

// What the sample dialog works on while it is open.
struct SampleDialogState {
  Prompts* prompts;
  SampleOptions options;
  SampleFields fields;
};

// State must be the type whose address the ask method passed, as the cast checks nothing. The slot
// is zero until WM_INITDIALOG stores the pointer, so a message that comes earlier gets null.
template <typename State>
State* StateOf(HWND dialog) {
  return reinterpret_cast<State*>(GetWindowLongPtrW(dialog, DWLP_USER));
}

bool Ticked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

INT_PTR CALLBACK BatchDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(dialog, DWLP_USER, lparam);
      return TRUE;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK) {
        auto* choice = StateOf<BatchExportChoice>(dialog);
        *choice = {Ticked(dialog, IDC_EXPORT_PALETTES), Ticked(dialog, IDC_EXPORT_TILESETS)};
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      // Escape and the close button of a dialog arrive as IDCANCEL too, so they end here as well.
      if (LOWORD(wparam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);  // both stay off
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

// The two number fields as leaving them leaves them: the rate cut to its leading integer, the
// level shown with six decimals.
void TakeRate(HWND dialog, SampleDialogState& s) {
  // The control's text goes into the fields first because LeaveRateField works on the fields and
  // options, not on the window. Writing the result back shows the user the text as it was taken.
  s.fields.rate_text = ControlText(dialog, IDC_RESAMPLE_RATE);
  LeaveRateField(s.fields, s.options);
  SetControlText(dialog, IDC_RESAMPLE_RATE, s.fields.rate_text);
}

void TakeLevel(HWND dialog, SampleDialogState& s) {
  s.fields.level_text = ControlText(dialog, IDC_NORMALIZE_LEVEL);
  LeaveLevelField(s.fields, s.options);
  SetControlText(dialog, IDC_NORMALIZE_LEVEL, s.fields.level_text);
}

// Handles one WM_COMMAND of the sample dialog; code is the notification, such as EN_KILLFOCUS when
// a field loses the focus. TRUE marks the command as handled and does not close the dialog, which
// only EndDialog does.
INT_PTR SampleCommand(HWND dialog, SampleDialogState& s, int id, int code) {
  switch (id) {
    case IDC_RESAMPLE:
      if (code == BN_CLICKED) s.options.resample = Ticked(dialog, IDC_RESAMPLE);
      return TRUE;
    case IDC_RESAMPLE_RATE:
      if (code == EN_KILLFOCUS) TakeRate(dialog, s);
      return TRUE;
    case IDC_NORMALIZE_LEVEL:
      if (code == EN_KILLFOCUS) TakeLevel(dialog, s);
      return TRUE;
    case IDOK: {
      // Pressing Enter triggers OK without moving the focus, so a field being edited may not have
      // sent EN_KILLFOCUS. Both fields are therefore taken again before the range check.
      TakeRate(dialog, s);
      TakeLevel(dialog, s);
      s.options.resample = Ticked(dialog, IDC_RESAMPLE);
      // A value out of range leaves the dialog open: the message is shown, the focus goes to the
      // field at fault, and accepted is not set.
      if (const std::optional<SampleField> bad = SampleFieldOutOfRange(s.options)) {
        s.prompts->message_box(kSampleDialogTitle, SampleRangeMessage(*bad));
        SetFocus(GetDlgItem(dialog,
                            *bad == SampleField::kRate ? IDC_RESAMPLE_RATE : IDC_NORMALIZE_LEVEL));
        return TRUE;
      }
      s.options.accepted = true;
      EndDialog(dialog, IDOK);
      return TRUE;
    }
    case IDCANCEL:
      // Edits made before cancelling stay in the options, so a caller must look at accepted before
      // using the other values.
      s.options.accepted = false;
      EndDialog(dialog, IDCANCEL);
      return TRUE;
    default:
      return FALSE;
  }
}

INT_PTR CALLBACK SampleDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    // Stored before the controls are filled, because setting an edit control's text sends
    // WM_COMMAND with EN_CHANGE back into this procedure while it is still in WM_INITDIALOG.
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto* s = reinterpret_cast<SampleDialogState*>(lparam);
    CheckDlgButton(dialog, IDC_RESAMPLE, s->options.resample ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_NORMALIZE, s->options.normalize ? BST_CHECKED : BST_UNCHECKED);
    SetControlText(dialog, IDC_RESAMPLE_RATE, s->fields.rate_text);
    SetControlText(dialog, IDC_NORMALIZE_LEVEL, s->fields.level_text);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  SampleDialogState* s = StateOf<SampleDialogState>(dialog);
  if (s == nullptr) return FALSE;
  return SampleCommand(dialog, *s, LOWORD(wparam), HIWORD(wparam));
}

// What the text dialog shows and, once OK is pressed, what it answers.
struct TextDialogState {
  std::string caption, question, text;
  bool accepted = false;
};

INT_PTR CALLBACK TextDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(dialog, DWLP_USER, lparam);
    auto* s = reinterpret_cast<TextDialogState*>(lparam);
    SetWindowTextW(dialog, WideText(s->caption).c_str());
    SetControlText(dialog, IDC_TEXT_QUESTION, s->question);
    SetControlText(dialog, IDC_TEXT_ANSWER, s->text);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  auto* s = StateOf<TextDialogState>(dialog);
  if (s == nullptr) return FALSE;
  if (LOWORD(wparam) == IDOK) {
    // Read while the dialog still exists; its controls are gone by the time ask_text looks at the
    // state.
    s->text = ControlText(dialog, IDC_TEXT_ANSWER);
    s->accepted = true;
    EndDialog(dialog, IDOK);
    return TRUE;
  }
  if (LOWORD(wparam) == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

std::string ControlText(HWND dialog, int id) {
  const HWND control = GetDlgItem(dialog, id);
  const int length = GetWindowTextLengthW(control);
  // One more character than the length leaves room for the terminating null that GetWindowTextW
  // writes. For "44100" the buffer holds 6, 5 are reported as copied, and the resize drops the
  // null. An empty or missing control gives an empty string.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
  return Utf8Text(text);
}

void SetControlText(HWND dialog, int id, std::string_view text) {
  SetDlgItemTextW(dialog, id, WideText(text).c_str());
}

void Win32Prompts::message_box(std::string_view caption, std::string_view text) {
  MessageBoxW(owner_, WideText(text).c_str(), WideText(caption).c_str(), MB_OK);
}

BatchExportChoice Win32Prompts::ask_batch_export() {
  BatchExportChoice choice;
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_BATCH_DIALOG), owner_, BatchDialogProc,
                  reinterpret_cast<LPARAM>(&choice));
  return choice;
}

// Pressing OK on an empty field returns an empty string, while cancelling returns nullopt, so
// callers can tell the two apart. A dialog that could not be created also gives nullopt, since
// accepted starts out false.
std::optional<std::string> Win32Prompts::ask_text(std::string_view caption,
                                                  std::string_view question,
                                                  std::string_view initial) {
  TextDialogState state{std::string(caption), std::string(question), std::string(initial)};
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_TEXT_DIALOG), owner_, TextDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  if (!state.accepted) return std::nullopt;
  return state.text;
}

SampleOptions Win32Prompts::ask_sample_options() {
  // Made with the defaults every time: nothing carries over from one scan to the next.
  SampleDialogState state{this, SampleOptions{}, SampleFields{}};
  DialogBoxParamW(instance_, MAKEINTRESOURCEW(IDD_SAMPLE_DIALOG), owner_, SampleDialogProc,
                  reinterpret_cast<LPARAM>(&state));
  return state.options;
}

}  // namespace pixolan
