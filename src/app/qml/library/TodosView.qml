import QtQuick
import Ostrel

// The to-dos page bound to the model: the filter reloads the list, a tick
// flips a to-do, a recording button opens that note over the notes list.
TodosList {
    todos: AppModel.todos
    status: AppModel.todos.status
    onFilterPicked: status => AppModel.todos.status = status
    onToggled: todoId => AppModel.todos.toggle(todoId)
    onOpenRecording: recordingId => AppModel.window.selection = recordingId
}
