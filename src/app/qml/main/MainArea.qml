import QtQuick
import Ostrel

// Stand-in for the main area.
Rectangle {
    color: Look.bg
}
