# The print job drives the main window and reads the program-wide variables of
# the main window's unit, which itself starts the job: the two libraries need
# each other, so the linker is told to look in qapp again after qprinting.
target_link_libraries(qprinting INTERFACE $<$<TARGET_EXISTS:qapp>:qapp>)
