import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Ostrel

// The settings window: one form of grouped settings. Plain settings bind
// straight to the model's settings, whose setters store them; the rest go
// through SettingsForm. The server address being typed is the only local
// state: it is filled from the stored address each time the window is shown.
LookWindow {
    id: window

    objectName: "settingsWindow"
    title: LangStore.english ? "Settings" : "설정"
    width: 540
    height: 700
    minimumWidth: 540
    maximumWidth: 540
    minimumHeight: 700
    maximumHeight: 700
    flags: Qt.Dialog

    // "Sign in" from the account section: the sign-in sheet opens in the main window.
    signal raiseMainRequested

    // Each showing starts from the stored values (the typed address included).
    onVisibleChanged: if (window.visible) window.rebuild()

    // Esc and Ctrl+W close the window as its close button does; an open
    // drop-down or hover help takes Esc first.
    Shortcut {
        sequences: ["Escape", "Ctrl+W"]
        context: Qt.WindowShortcut
        onActivated: window.close()
    }

    content: Component {
        ScrollView {
            id: scroll

            contentWidth: availableWidth
            clip: true

            SettingsForm {
                id: form
                model: AppModel
            }

            ColumnLayout {
                width: scroll.availableWidth - 2 * Look.space20
                x: Look.space20
                spacing: Look.space18

                Item {
                    Layout.preferredHeight: 2
                }

                AccountSection {
                    id: account
                    objectName: "accountSlot"
                    Layout.fillWidth: true
                    onRaiseMain: (account.Window.window as SettingsWindow).raiseMainRequested()
                }

                SettingsSection {
                    SettingPicker {
                        objectName: "language"
                        text: LangStore.t("언어", "Language")
                        choices: form.languageChoices()
                        value: AppModel.settings.language
                        onChosen: value => AppModel.settings.language = value
                    }
                }

                SettingsSection {
                    visible: form.devMenu
                    title: LangStore.t("서버(개발용)", "Server (dev)")

                    TextField {
                        id: url
                        objectName: "serverField"
                        Layout.fillWidth: true
                        placeholderText: form.defaultServer
                        font: Look.body
                        text: AppModel.settings.baseURL
                        onAccepted: form.apply(url.text)
                    }
                    RowLayout {
                        spacing: Look.space10
                        PillButton {
                            objectName: "applyServer"
                            small: true
                            text: LangStore.t("적용", "Apply")
                            onClicked: form.apply(url.text)
                        }
                        Text {
                            objectName: "serverStatus"
                            text: form.status
                            font: Look.callout
                            color: form.statusDanger ? Look.danger : Look.textTertiary
                            textFormat: Text.PlainText
                        }
                    }
                }

                SettingsSection {
                    title: LangStore.t("녹음", "Recording")

                    SettingPicker {
                        objectName: "source"
                        text: LangStore.t("녹음할 소리", "Audio source")
                        choices: form.sourceChoices()
                        value: AppModel.settings.defaultSource
                        onChosen: value => AppModel.settings.defaultSource = value
                    }
                    SettingsNote {
                        text: LangStore.t("스피커로 듣는 강의나 화상 회의는 '컴퓨터 소리 + 마이크'나 '컴퓨터 소리만'을 고릅니다. 스피커 소리가 마이크로 다시 들어가 울리면 '컴퓨터 소리만'이 낫습니다.",
                                          "For lectures or video calls played through your speakers, choose 'Computer audio + mic' or 'Computer audio only'. If speaker sound echoes back into the mic, 'Computer audio only' works better.")
                    }
                    SettingSwitch {
                        objectName: "showLiveText"
                        text: LangStore.t("녹음하는 동안 실시간 글 받기", "Show live text while recording")
                        checked: AppModel.settings.showLiveText
                        onToggledTo: on => AppModel.settings.showLiveText = on
                    }
                    SettingSwitch {
                        objectName: "refineLive"
                        text: LangStore.t("문단이 끝나면 그 구간을 다시 받아 적어 고치기", "Re-transcribe each paragraph when it ends")
                        help: LangStore.t("실시간 글보다 정확한 전사로 문단을 다시 받아 적습니다. 문단이 끝나고 30초쯤 뒤에 바뀝니다. 전사 비용이 그만큼 더 듭니다.",
                                          "Re-transcribes each paragraph more accurately than live text. Updates about 30 seconds after the paragraph ends. Costs extra transcription.")
                        checked: AppModel.settings.refineLive
                        onToggledTo: on => AppModel.settings.refineLive = on
                    }
                    SettingSwitch {
                        objectName: "autoCaptions"
                        text: LangStore.t("녹음을 시작하면 자막 창 띄우기", "Open Captions when recording starts")
                        checked: AppModel.settings.autoCaptions
                        onToggledTo: on => AppModel.settings.autoCaptions = on
                    }
                    SettingSwitch {
                        objectName: "keepAudio"
                        text: LangStore.t("올린 뒤에도 소리 파일을 이 컴퓨터에 남기기", "Keep audio files on this computer after upload")
                        checked: AppModel.settings.keepAudio
                        onToggledTo: on => AppModel.settings.keepAudio = on
                    }
                    SettingsNote {
                        text: LangStore.t("끄면 서버가 다 받았다고 답한 뒤 이 컴퓨터의 소리 파일을 지웁니다. 켜면 보관 폴더에 남습니다.",
                                          "When off, audio files on this computer are deleted once the server confirms it has everything. When on, they stay in the storage folder.")
                    }
                    SettingSwitch {
                        objectName: "detectMeetings"
                        text: LangStore.t("회의 앱이 마이크를 쓰면 알려 주기", "Notify me when a meeting app uses the mic")
                        checked: AppModel.settings.detectMeetings
                        onToggledTo: on => AppModel.settings.detectMeetings = on
                    }
                    SettingsNote {
                        text: LangStore.t("Zoom, Teams, 브라우저 같은 앱이 마이크를 쓰기 시작하면 녹음을 권합니다. 어떤 앱이 마이크를 쓰는지만 보고, 소리는 듣지 않습니다.",
                                          "Suggests recording when apps like Zoom, Teams, or a browser start using the mic. It only checks which app uses the mic and never listens.")
                    }
                }

                SettingsSection {
                    title: LangStore.t("문서", "Document")

                    SettingPicker {
                        objectName: "docLanguage"
                        enabled: form.hasProfile
                        text: LangStore.t("문서 언어", "Document language")
                        choices: form.docLanguageChoices()
                        value: form.docLanguage
                        onChosen: value => form.chooseDocLanguage(value)
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: LangStore.t("단어장", "Vocabulary")
                            font: Look.body
                            color: form.hasProfile ? Look.text : Look.textTertiary
                            textFormat: Text.PlainText
                        }
                        PillButton {
                            objectName: "vocabulary"
                            small: true
                            enabled: form.hasProfile
                            text: form.vocabularyText
                            onClicked: form.openVocabulary()
                        }
                    }
                    PillButton {
                        objectName: "templates"
                        small: true
                        text: LangStore.t("양식 관리…", "Manage templates…")
                        onClicked: form.openTemplates()
                    }
                    SettingsNote {
                        text: LangStore.t("단어장과 양식 창은 본 창에 열립니다.", "Vocabulary and templates open in the main window.")
                    }
                }

                SettingsSection {
                    title: LangStore.t("Tiro와 견주기", "Compare with Tiro")

                    SettingSwitch {
                        objectName: "followTiro"
                        text: LangStore.t("Tiro가 기록을 시작하면 함께 녹음 시작(시험 기능)", "Start recording when Tiro starts (beta)")
                        checked: AppModel.settings.followTiro
                        onToggledTo: on => AppModel.settings.followTiro = on
                    }
                    SettingsNote {
                        text: LangStore.t("Tiro가 소리를 받기 시작하면 같은 소리를 함께 녹음하고, Tiro가 30초 넘게 소리를 받지 않으면 끝냅니다.",
                                          "Records the same audio when Tiro starts capturing, and stops when Tiro captures nothing for over 30 seconds.")
                    }
                }

                SettingsSection {
                    title: LangStore.t("이 컴퓨터", "This computer")

                    RowLayout {
                        visible: form.devMenu
                        Layout.fillWidth: true
                        Text {
                            Layout.fillWidth: true
                            text: LangStore.t("기기 이름", "Device name")
                            font: Look.body
                            color: Look.text
                            textFormat: Text.PlainText
                        }
                        Text {
                            objectName: "deviceId"
                            text: AppModel.settings.deviceId
                            font: Look.callout
                            color: Look.textSecondary
                            textFormat: Text.PlainText
                        }
                    }
                    PillButton {
                        objectName: "openFolder"
                        small: true
                        text: LangStore.t("녹음 보관 폴더 열기", "Open recordings folder")
                        onClicked: form.openRecordingsFolder()
                    }
                }

                Item {
                    Layout.preferredHeight: 8
                }
            }
        }
    }
}
