import QtQuick
import Ostrel

// Stand-in for the navigation sidebar.
Rectangle {
    color: Look.surface
}
