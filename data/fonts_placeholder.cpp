// fonts: converted tables
