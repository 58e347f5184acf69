// kolvaro: a cash register for one operator at a shop, kiosk or stall.
int main() {
    return 0;
}
