import QtQuick
import QtQuick.Controls.Basic
import Ostrel

// A menu entry with the destructive role (a delete): drawn in the danger colour.
MenuItem {
    palette.windowText: Look.danger
}
