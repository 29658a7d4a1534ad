// Headless back end (to be written).
