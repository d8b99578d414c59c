// The headless driver: plays the front end for the core.
