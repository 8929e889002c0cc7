-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
-- Harvester definition
Harvester = {
    name = "Harvester",
    health = 648,
    speed = 3,
    armour = "medium",
}
