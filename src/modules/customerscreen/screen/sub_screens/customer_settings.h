#pragma once

// The customer display's settings dialog: the display language, the carousel
// pictures with delete and add, the picture-size hint and Back to the home
// settings. Registers the display settings controller when none is, and
// reloads the pictures from the settings store as it opens.
void customerSetings();
