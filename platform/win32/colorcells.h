#pragma once

// ColorCells: the grid of colour cells of the colour dialog
// (comdlg32color.h), a child control of our own class "QfColorCells". Each
// cell is a swatch in a sunken frame; the chosen one is framed in black and,
// while the grid has the focus, outlined with the focus rectangle. The
// arrows (WM_GETDLGCODE: DLGC_WANTARROWS) and a press choose a cell; each
// choice by the user is told to the parent as WM_COMMAND (the control's ID,
// BN_CLICKED). The object belongs to the dialog and outlives its window.
//
// Threads: the thread that owns the window.

#include "platform/win32/user32.h"
#include "platform/win32/user32window.h"

#include <vector>

namespace win32
{

class ColorCells
{
public:
    ColorCells(std::vector<COLORREF> colors, int columns) : colors(std::move(colors)), columns(columns) {}

    // The control at the given client rectangle of the parent, with WS_TABSTOP unless shown only.
    HWND create(HWND parent, int id, const RECT& where, bool tabStop);

    const std::vector<COLORREF>& getColors() const { return colors; }
    void setColor(int index, COLORREF color);
    // -1: no cell chosen.
    int getSelected() const { return selected; }
    void setSelected(int index);
    // The first cell of that colour, or -1.
    int find(COLORREF color) const;

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void paint();
    RECT cellRect(int index) const;
    int cellAt(int x, int y) const;
    void choose(int index);

    std::vector<COLORREF> colors;
    int columns;
    int selected = -1;
    HWND window = nullptr;
};

} // namespace win32
