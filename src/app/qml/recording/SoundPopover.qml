import QtQuick
import Ostrel

// The recording's sources and their levels. The bars bind the published
// levels directly, so they move at the capture's rate.
Column {
    id: sound

    property string source: AppModel.session.source

    spacing: Look.space10
    padding: Look.space14

    Text {
        text: RecordingKit.sourceLabel(sound.source)
        font: Look.subheading
        color: Look.text
        textFormat: Text.PlainText
    }
    LevelBar {
        objectName: "micLevel"
        visible: RecordingKit.showsMic(sound.source)
        label: LangStore.t("마이크", "Mic")
        level: AppModel.session.micLevel
    }
    LevelBar {
        objectName: "systemLevel"
        visible: RecordingKit.showsSystem(sound.source)
        label: LangStore.t("컴퓨터 소리", "Computer audio")
        level: AppModel.session.systemLevel
    }
    Text {
        text: LangStore.t("녹음하는 소리는 녹음을 시작할 때 고릅니다.", "Audio sources are chosen when you start recording.")
        font: Look.caption
        color: Look.textSecondary
        textFormat: Text.PlainText
    }
}
