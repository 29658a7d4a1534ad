// SDL2 back end (to be written).
