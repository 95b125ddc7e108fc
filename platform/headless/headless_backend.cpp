// Headless backend (to come)
