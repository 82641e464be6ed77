// Entry point of the game. Start-up, main flow and shutdown live in app/.
int main() { return 0; }
