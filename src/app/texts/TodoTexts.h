#pragma once

#include <QString>

// What a to-do row shows, built on each call in the UI language current at
// that moment. Pure; any thread.

// How a to-do's status button is drawn and whether its text is struck through,
// worked out at once from its status ("open", "done" or "dropped").
struct TodoStatusLook
{
    QString symbol;
    bool accent = false;    // drawn in the accent colour, else the tertiary one
    bool canToggle = false; // a dropped to-do cannot be reopened from the list
    bool struck = false;    // done and dropped to-dos

    friend bool operator==(const TodoStatusLook &, const TodoStatusLook &) = default;
};
TodoStatusLook todoStatusLook(const QString &status);

// "Owner Kim" / "Owner TBD"; "Due 2024-05-01" / "Due TBD" (`due` is the due
// date, else the due text as said; empty for neither).
QString todoOwnerText(const QString &owner);
QString todoDueText(const QString &due);
// "Check owner", shown when the owner needs a look.
QString todoReviewText();
// The recording button: its title, else "Open recording".
QString todoRecordingButton(const QString &recordingTitle);
