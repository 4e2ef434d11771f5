-- Asked once at start-up, before anything else of the game is read: the demo
-- keeps player profiles, options and progress, so saves stay on.
function ShoudDisableSaves()
    return false
end
