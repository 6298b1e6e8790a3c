# Qt's resource compiler output registers the icons when the program starts.
qt_add_resources(icon_sources icons.qrc)
add_library(tolvane_resources OBJECT ${icon_sources})
