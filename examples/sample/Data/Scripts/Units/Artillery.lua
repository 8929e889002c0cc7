-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
-- Artillery definition
Artillery = {
    name = "Artillery",
    health = 696,
    speed = 2,
    armour = "heavy",
}
