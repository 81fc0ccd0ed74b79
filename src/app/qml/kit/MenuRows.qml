import QtQml

// The rows of a LookMenu made the first time it opens (LookMenu.rows): menu
// items and separators, in order.
QtObject {
    default property list<QtObject> entries
}
