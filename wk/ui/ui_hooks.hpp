#pragma once
// The process-wide callbacks through which an application decides what the
// library's message boxes and dialogs would otherwise decide by themselves.
// Every hook may stay empty; the library then follows its own rule.

#include <windows.h>

#include <functional>
#include <string>
#include <utility>

namespace wk {

struct ui_hooks {
    // The default caption of message boxes.
    std::function<std::wstring()> caption;
    // The application icon that dialogs show.
    std::function<HICON()> icon;
    // The module of the application's resources.
    std::function<HINSTANCE()> instance;
    // Whether plain notices go to the debugger output instead of the screen.
    std::function<bool()> quiet;
    // The owner window of a box, and the window to enable again after it.
    std::function<std::pair<HWND, HWND>()> owner;
    // Told false when a modal box is about to open, true when it has closed.
    std::function<void(bool)> modal_changed;

    // Created empty on first use, destroyed at process exit.
    static ui_hooks& get();
};

// The caption hook's text, else the display name of the program's version
// block, else the program file's name without its extension.
std::wstring default_caption();

// The icon hook's icon, or null without one.
HICON app_icon();

// Replaces the icon hook; an empty function leaves it empty.
void set_app_icon_provider(std::function<HICON()> provider);

// Passes the value to the modal_changed hook when there is one.
void notify_modal(bool closed);

}  // namespace wk
