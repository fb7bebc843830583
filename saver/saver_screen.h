// What the saver does to its window and the screen, on plain handles.
#pragma once
#include <windows.h>

// While dimmed the saver shows nothing: no size, hidden, kept off the task
// list, and nothing activated.
void ShrinkToHiddenToolWindow(HWND window);

// The rectangle the saver covers when it switches off: the shell's desktop
// window, or the virtual screen where there is no shell desktop window.
RECT CoverRectangle();

// Places the window over `area` at the top of the topmost windows, activating it.
void CoverWithWindow(HWND window, const RECT &area);

// Takes the window off the screen at once: hidden, no longer topmost, nothing activated.
void HideFromScreen(HWND window);

// Sends the display power command (2: off, -1: on) to the saver's own window
// directly, then to every other unowned top-level window without waiting for
// it to be handled: a program that has stopped answering its messages must
// not hold up the saver, nor the input that the saver's hooks serve.
void SendDisplayPower(HWND own, LPARAM state);

// The screen image below the window, inverted, painted into `dc`.
void PaintInvertedImage(HDC dc, const RECT &client);
void PaintBlack(HDC dc, const RECT &client);
