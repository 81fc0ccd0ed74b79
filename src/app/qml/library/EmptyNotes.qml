pragma ComponentBehavior: Bound

import QtQuick
import Ostrel

// What an empty library (or an empty folder) shows: how to start, and how to
// compare with the outside recorder.
Column {
    id: empty

    topPadding: Look.space24
    bottomPadding: Look.space24
    spacing: Look.space14

    Text {
        text: LangStore.t("아직 노트가 없습니다", "No notes yet")
        font: Look.title
        color: Look.text
        textFormat: Text.PlainText
    }
    Text {
        width: empty.width
        text: LangStore.t("오른쪽 위 '녹음 시작'을 누르면 컴퓨터에서 나는 소리와 마이크를 함께 녹음해 글로 옮기고, 끝나면 문서로 정리합니다. 소리 파일을 가져올 수도 있습니다.",
                          "Click Record at the top right to record computer audio and your mic together, get a transcript, and a document when you finish. You can also import an audio file.")
        font: Look.body
        color: Look.textSecondary
        wrapMode: Text.Wrap
        textFormat: Text.PlainText
    }
    Rectangle {
        width: empty.width
        height: card.implicitHeight + 28
        radius: Look.radius14
        color: Look.surface
        border.color: Look.outline
        border.width: 1

        Column {
            id: card
            x: 14
            y: 14
            width: parent.width - 28
            spacing: Look.space6
            Text {
                text: LangStore.t("Tiro와 견주는 방법", "How to compare with Tiro")
                font: Look.subheading
                color: Look.text
                textFormat: Text.PlainText
            }
            Repeater {
                model: [
                    LangStore.t("1. Tiro에서 기록을 시작하고, 여기서도 녹음을 시작합니다. 두 앱이 같은 소리를 함께 받습니다.",
                                "1. Start recording in Tiro and here too. Both apps capture the same audio."),
                    LangStore.t("2. 둘 다 끝낸 뒤, 이 앱의 노트에서 'Tiro와 비교' 탭을 엽니다.",
                                "2. When both are done, open the 'Compare with Tiro' tab in this app's note."),
                    LangStore.t("3. Tiro의 원본 > 스크립트에서 언어를 하나만 고르고 복사해 붙여 넣습니다.",
                                "3. In Tiro's Source > Transcript, pick one language, copy, and paste it here.")
                ]
                Text {
                    required property string modelData
                    width: empty.width - 28
                    text: modelData
                    font: Look.callout
                    color: Look.text
                    wrapMode: Text.Wrap
                    textFormat: Text.PlainText
                }
            }
        }
    }
}
