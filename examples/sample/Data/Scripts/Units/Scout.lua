-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
-- Scout definition
Scout = {
    name = "Scout",
    health = 766,
    speed = 2,
    armour = "light",
}
