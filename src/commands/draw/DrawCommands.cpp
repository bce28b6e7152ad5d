// Registration of the drawing commands' click handlers.
#include "commands/draw/DrawCommands.h"

#include "commands/draw/AddLine.h"
#include "commands/draw/AddPoint.h"
#include "commands/draw/AddPolyLine.h"

namespace {

// Ties each command mode in the table below to its click function; RegisterDrawCommands passes the
// rows to the shared mode handlers, one SetClick call per row.
struct TClickRow {
    int Mode;
    TClickHandler Click;
};
const TClickRow kClickRows[] = {
    {cmAddPoint, AddPointClick},
    {cmAddLine, AddLineClick},
    {cmAddPolyLine, AddPolyLineClick},
    {cmAddCLine, AddCLineClick},
};

} // namespace

void RegisterDrawCommands() {
    for (const TClickRow& row : kClickRows)
        ModeHandlers().SetClick(row.Mode, row.Click);
}
