// The program as a whole: start-up, the login gate, the main menu, shutdown.
#pragma once

void KvadrelloMain();  // the body of main(); the program always ends with exit code 0
void StartUp();        // returns only with the database open and graphics on
void MainMenu();
