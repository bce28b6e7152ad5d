// The frame's actions as one table: name (the key every command is found by), caption, shortcut,
// the menu and the tool bar that show it. The frame builds its menus, tool bars and action
// registry from this table alone. The frame's own actions are rows of ActionTable.cpp; each
// command's action comes from its row in the command list, placed where the row says.
#pragma once

#include <span>
#include <vector>

struct TCommandRow;

enum TActionFlag : unsigned {
    afCheckable = 0x01,
    // A window action or plain menu item: the enabling by document count leaves it alone.
    afStandard = 0x02,
    // Starts a separator before it in its menu.
    afSeparatorBefore = 0x04,
};

struct TActionRow {
    const char* Name;
    const char* Caption;  // UTF-8
    const char* Shortcut; // QKeySequence text, or empty
    const char* Menu;     // menu object name, or empty
    const char* ToolBar;  // tool bar object name, or empty
    unsigned Flags;
};

// The menus in their order: object name and caption.
struct TMenuRow {
    const char* Name;
    const char* Caption;
};

// The frame's rows with the actions of the command rows placed among them (TCommandItem).
std::vector<TActionRow> CommandActionRows(std::span<const TActionRow> frame,
                                          std::span<const TCommandRow> commands);
// The actions of the program: its frame rows and its command list.
std::span<const TActionRow> FrameActionRows();
std::span<const TMenuRow> FrameMenuRows();

// The tool bars: object name, caption, and the place they dock.
enum class TToolBarPlace { Top, Left, Right };
struct TToolBarRow {
    const char* Name;
    const char* Caption;
    TToolBarPlace Place;
};
std::span<const TToolBarRow> FrameToolBarRows();
