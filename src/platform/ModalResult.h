// The modal result numbers the system tests for, kept as they were on Windows.
#pragma once

enum TModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};
