import QtQml

// An object the window may never need (a file dialog): made from `component`
// as a child of `owner` the first time `made()` is called, and kept.
QtObject {
    id: first

    required property QtObject owner
    required property Component component
    // The made object; null until it is first asked for.
    property QtObject object: null

    function made(): QtObject {
        if (!first.object)
            first.object = first.component.createObject(first.owner)
        return first.object
    }
}
