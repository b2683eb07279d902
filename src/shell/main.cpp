// quendrix: the game player.
int main() { return 0; }
