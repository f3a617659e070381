# Builds small scenes in Blender, exports them as binary FBX 7.4 and writes
# what Blender itself evaluates (world matrices at frames, mesh counts, a
# skinned mesh's deformed vertices) next to them, for the FBX reader's and
# the import's tests. The tests never run Blender.
#
#   blender -b --factory-startup --python-exit-code 1 \
#       -P make_blender_fixtures.py -- <output folder>
#
# Needs Debian's blender package (not installed by scripts/install-deps,
# since no test runs it). Made with Debian's Blender 3.4.1. Its exporter converts every rotation to
# XYZ Euler angles and writes no pivots.
import math
import os
import sys

import bpy
import bmesh

out = sys.argv[sys.argv.index("--") + 1]
FRAMES = [1, 4, 7, 10, 13, 16, 20]


def clear():
    bpy.ops.wm.read_factory_settings(use_empty=True)
    scene = bpy.context.scene
    scene.render.fps = 24
    scene.frame_start = 1
    scene.frame_end = 20


def mesh_object(name, verts, faces):
    me = bpy.data.meshes.new(name)
    me.from_pydata(verts, [], faces)
    me.update()
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    return ob


def key_rotation(ob, frame, angles):
    ob.rotation_euler = [math.radians(a) for a in angles]
    ob.keyframe_insert("rotation_euler", frame=frame)


def write_expected(path, names, bones):
    scene = bpy.context.scene
    with open(path, "w") as f:
        for frame in FRAMES:
            scene.frame_set(frame)
            for name in names:
                ob = bpy.data.objects[name]
                m = ob.matrix_world
                f.write("object %s %d %s\n" % (name, frame, " ".join("%.9g" % m[r][c] for r in range(4) for c in range(4))))
            for arm_name, bone_name in bones:
                arm = bpy.data.objects[arm_name]
                m = arm.matrix_world @ arm.pose.bones[bone_name].matrix
                f.write("bone %s %d %s\n" % (bone_name, frame, " ".join("%.9g" % m[r][c] for r in range(4) for c in range(4))))
        for name in names:
            ob = bpy.data.objects[name]
            if ob.type == "MESH":
                sizes = ",".join(str(len(p.vertices)) for p in ob.data.polygons)
                f.write("mesh %s %d %s\n" % (name, len(ob.data.vertices), sizes))


def export(path):
    bpy.ops.export_scene.fbx(filepath=path, use_selection=False, bake_anim=True,
                             bake_anim_use_all_actions=False, bake_anim_use_nla_strips=False,
                             bake_anim_simplify_factor=0.0, add_leaf_bones=False)


# Quads and concave n-gons, and objects turning in other rotation orders.
clear()
mesh_object("quads", [(0, 0, 0), (1, 0, 0), (2, 0, 0), (0, 1, 0), (1, 1, 0), (2, 1, 0)],
            [(0, 1, 4, 3), (1, 2, 5, 4)])
mesh_object("ngons",
            [(0, 0, 0), (2, 0, 0), (2, 1, 0), (1, 1, 0), (1, 2, 0), (0, 2, 0),
             (3, 0, 0), (5, 1, 0), (7, 0, 0), (5, 3, 0)],
            [(0, 1, 2, 3, 4, 5), (6, 7, 8, 9)])
for name, mode, start, end in (("turn_zyx", "ZYX", (10, 20, 30), (50, -40, 90)),
                               ("turn_yxz", "YXZ", (-30, 60, 15), (45, 10, -80))):
    ob = mesh_object(name, [(0, 0, 0), (1, 0, 0), (0, 1, 0), (0, 0, 1)], [(0, 1, 2), (0, 2, 3), (0, 3, 1), (1, 3, 2)])
    ob.rotation_mode = mode
    ob.location = (1, 2, 3)
    ob.keyframe_insert("location", frame=1)
    key_rotation(ob, 1, start)
    key_rotation(ob, 20, end)
    ob.location = (4, -2, 0.5)
    ob.keyframe_insert("location", frame=20)
child = mesh_object("child", [(0, 0, 0), (0.5, 0, 0), (0, 0.5, 0)], [(0, 1, 2)])
child.parent = bpy.data.objects["turn_zyx"]
child.location = (0, 0, 2)
child.scale = (1, 2, 1)
names = ["quads", "ngons", "turn_zyx", "turn_yxz", "child"]
export(os.path.join(out, "blender_polygons_7400_binary.fbx"))
write_expected(os.path.join(out, "blender_polygons_7400_binary.txt"), names, [])

# A skinned chain of three bones, animated.
clear()
arm_data = bpy.data.armatures.new("rig")
arm = bpy.data.objects.new("rig", arm_data)
bpy.context.scene.collection.objects.link(arm)
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode="EDIT")
parent = None
for i, name in enumerate(("root", "middle", "tip")):
    b = arm_data.edit_bones.new(name)
    b.head = (0, 0, i)
    b.tail = (0, 0, i + 1)
    if parent:
        b.parent = parent
        b.use_connect = True
    parent = b
bpy.ops.object.mode_set(mode="OBJECT")
verts, faces = [], []
for ring in range(7):
    for k in range(4):
        a = k * math.pi / 2
        verts.append((0.3 * math.cos(a), 0.3 * math.sin(a), ring * 0.5))
for ring in range(6):
    for k in range(4):
        faces.append((ring * 4 + k, ring * 4 + (k + 1) % 4, (ring + 1) * 4 + (k + 1) % 4, (ring + 1) * 4 + k))
body = mesh_object("body", verts, faces)
body.parent = arm
mod = body.modifiers.new("rig", "ARMATURE")
mod.object = arm
for name in ("root", "middle", "tip"):
    body.vertex_groups.new(name=name)
for v in range(len(verts)):
    z = verts[v][2]
    for i, name in enumerate(("root", "middle", "tip")):
        w = max(0.0, 1.0 - abs(z - (i + 0.5)))
        if w > 0:
            body.vertex_groups[name].add([v], w, "REPLACE")
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode="POSE")
for name, mode in (("root", "XYZ"), ("middle", "ZXY"), ("tip", "XYZ")):
    pb = arm.pose.bones[name]
    pb.rotation_mode = mode
    for frame, angles in ((1, (0, 0, 0)), (10, (30, 10, -20)), (20, (-15, 40, 25))):
        pb.rotation_euler = [math.radians(a) for a in angles]
        pb.keyframe_insert("rotation_euler", frame=frame)
bpy.ops.object.mode_set(mode="OBJECT")
export(os.path.join(out, "blender_chain_7400_binary.fbx"))
write_expected(os.path.join(out, "blender_chain_7400_binary.txt"), ["rig", "body"],
               [("rig", "root"), ("rig", "middle"), ("rig", "tip")])

# A tube of 56 vertices bent by three bones, with the rig and the mesh both
# away from the origin, exported with the exporter's default settings (which
# export the action as its own take, its first frame at time 0). Beside it:
# every vertex as stored and as Blender deforms it at some frames, in
# Blender's world space.
clear()
arm_data = bpy.data.armatures.new("tube_rig")
arm = bpy.data.objects.new("tube_rig", arm_data)
bpy.context.scene.collection.objects.link(arm)
arm.location = (1.5, -2.0, 0.5)
arm.rotation_euler = (0, 0, math.radians(30))
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode="EDIT")
parent = None
for i, name in enumerate(("base", "bend", "end")):
    b = arm_data.edit_bones.new(name)
    b.head = (0, 0, i)
    b.tail = (0, 0, i + 1)
    if parent:
        b.parent = parent
        b.use_connect = True
    parent = b
bpy.ops.object.mode_set(mode="OBJECT")
verts, faces = [], []
for ring in range(7):
    for k in range(8):
        a = k * math.pi / 4
        verts.append((0.25 * math.cos(a), 0.25 * math.sin(a), ring * 0.5 - 0.4))
for ring in range(6):
    for k in range(8):
        faces.append((ring * 8 + k, ring * 8 + (k + 1) % 8, (ring + 1) * 8 + (k + 1) % 8, (ring + 1) * 8 + k))
tube = mesh_object("tube", verts, faces)
tube.parent = arm
tube.location = (0.1, 0.2, 0.4)
tube.rotation_euler = (math.radians(5), 0, math.radians(-20))
tube.scale = (1.2, 1.2, 1.0)
mod = tube.modifiers.new("tube_rig", "ARMATURE")
mod.object = arm
for name in ("base", "bend", "end"):
    tube.vertex_groups.new(name=name)
for v in range(len(verts)):
    z = verts[v][2] + 0.4
    for i, name in enumerate(("base", "bend", "end")):
        w = max(0.0, 1.0 - abs(z - (i + 0.5)))
        if w > 0:
            tube.vertex_groups[name].add([v], w, "REPLACE")
bpy.context.view_layer.objects.active = arm
bpy.ops.object.mode_set(mode="POSE")
for name in ("base", "bend", "end"):
    pb = arm.pose.bones[name]
    pb.rotation_mode = "XYZ"
    for frame, angles in ((1, (0, 0, 0)), (10, (35, 0, -15)), (20, (-20, 30, 40))):
        pb.rotation_euler = [math.radians(a) for a in angles]
        pb.keyframe_insert("rotation_euler", frame=frame)
bpy.ops.object.mode_set(mode="OBJECT")
bpy.context.scene.frame_set(1)
bpy.ops.export_scene.fbx(filepath=os.path.join(out, "blender_tube_7400_binary.fbx"))
with open(os.path.join(out, "blender_tube_7400_binary.txt"), "w") as f:
    scene = bpy.context.scene
    scene.frame_set(1)
    m = tube.matrix_world
    f.write("object tube 1 %s\n" % " ".join("%.9g" % m[r][c] for r in range(4) for c in range(4)))
    for i, v in enumerate(tube.data.vertices):
        f.write("stored %d %s\n" % (i, " ".join("%.9g" % x for x in v.co)))
    for frame in (1, 5, 10, 15, 20):
        scene.frame_set(frame)
        depsgraph = bpy.context.evaluated_depsgraph_get()
        evaluated = tube.evaluated_get(depsgraph)
        deformed = evaluated.to_mesh()
        for i, v in enumerate(deformed.vertices):
            p = evaluated.matrix_world @ v.co
            f.write("deformed %d %d %s\n" % (frame, i, " ".join("%.9g" % x for x in p)))
        evaluated.to_mesh_clear()
