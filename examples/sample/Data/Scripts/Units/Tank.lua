-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
-- Tank definition
Tank = {
    name = "Tank",
    health = 431,
    speed = 4,
    armour = "medium",
}
