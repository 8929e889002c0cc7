-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
-- Sample AI script
AI = {}

AI.Tank = {
    priority = 1,
    cost = 200,
    buildTime = 7.5,
}

AI.Scout = {
    priority = 2,
    cost = 300,
    buildTime = 15.0,
}

AI.Harvester = {
    priority = 3,
    cost = 400,
    buildTime = 22.5,
}

AI.Artillery = {
    priority = 4,
    cost = 500,
    buildTime = 30.0,
}

function AI.Choose(budget)
    local best = nil
    for name, unit in pairs(AI) do
        if type(unit) == 'table' and unit.cost <= budget then
            if best == nil or unit.priority > best.priority then best = unit end
        end
    end
    return best
end
