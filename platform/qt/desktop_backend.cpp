// Backend over Qt Widgets (to come)
