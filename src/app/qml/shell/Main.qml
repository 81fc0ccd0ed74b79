import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: root
    title: "Ostrel"
    minimumWidth: 980
    minimumHeight: 620
    width: 1180
    height: 760
    visible: true
}
